// The case window as the page loads it, with the area modules registered: one chunk, named for
// the window, loaded only for the case view.
import "./areaRegistry";
export { CaseWindow } from "../windows/case/CaseWindow";
