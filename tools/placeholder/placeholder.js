// Stands in for the web interface when the program is built before the page: it names the
// view the query string asks for and whether the bridge is there.
const view = new URLSearchParams(location.search).get("view") ?? "main";
const root = document.getElementById("root");
root.textContent = `Brivel OZT: ${view} (${window.__ozt ? "bridge ready" : "no bridge"})`;
