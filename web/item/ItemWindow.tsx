// The window is still to come; its placeholder stands here until it arrives.
export { ItemWindow } from "../frame/placeholderViews";
