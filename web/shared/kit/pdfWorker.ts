// pdf.js's worker as our own build of it: the build caps what one stream may inflate (vite.config).
import "pdfjs-dist/build/pdf.worker.mjs";
