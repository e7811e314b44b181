// pdf.js's worker as our own build of it: the build caps what one stream may inflate (vite.config),
// and JPEGs decode natively where the platform has no ImageDecoder (first, before pdf.js looks).
import "./pdfJpeg";
import "pdfjs-dist/build/pdf.worker.mjs";
