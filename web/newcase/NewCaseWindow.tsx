// The window is still to come; its placeholder stands here until it arrives.
export { NewCaseWindow } from "../frame/placeholderViews";
