// What the page asks of a plain browser when there is no shell: navigate, open a tab, print,
// download. One object so that tests can watch these calls (jsdom cannot navigate).
export const browserNav = {
  /** Navigates this tab, which reloads the page with another query string. */
  assign(url: string): void {
    window.location.assign(url);
  },
  /** Opens a new browser tab. */
  openTab(url: string): void {
    window.open(url, "_blank", "noopener");
  },
  print(): void {
    window.print();
  },
  /** Downloads a blob under a file name through a temporary link. */
  download(blob: Blob, fileName: string): void {
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = fileName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  },
};
