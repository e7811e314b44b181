// The window is still to come; its placeholder stands here until it arrives.
export { CaseWindow } from "../frame/placeholderViews";
