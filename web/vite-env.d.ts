// Vite answers an import ending in "?url" with the built address of the file.
declare module "*?url" {
  const url: string;
  export default url;
}
