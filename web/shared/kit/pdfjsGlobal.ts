// pdf.js's viewer parts find the library on globalThis when their module runs: this module runs
// before them because the reader imports it first.
import * as pdfjsLib from "pdfjs-dist";

(globalThis as { pdfjsLib?: typeof pdfjsLib }).pdfjsLib = pdfjsLib;
