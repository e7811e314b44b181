// The item window as the page loads it, with the area modules registered: one chunk, named for
// the window, loaded only for the item view.
import "./areaRegistry";
export { ItemWindow } from "../windows/item/ItemWindow";
