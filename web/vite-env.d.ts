// Vite answers an import ending in "?url" with the built address of the file.
declare module "*?url" {
  const url: string;
  export default url;
}
// "?worker&url" answers with the address of the module built as a worker.
declare module "*?worker&url" {
  const url: string;
  export default url;
}
