// The shell adapters ship as chunks of their own, fetched the first time one is needed; a
// failed load rejects the call that needed it.
export const loadDialog = () => import("./adapters/dialog");
export const loadNotification = () => import("./adapters/notification");
export const loadUpdate = () => import("./adapters/update");
export const loadProcess = () => import("./adapters/process");
export const loadPath = () => import("./adapters/path");

/**
 * Every adapter by name. Registering them here keeps all five chunks in every build, also while
 * no screen of the build calls one: the program's embedded asset table carries them.
 */
export const shellAdapterLoaders = new Map<string, () => Promise<unknown>>();
shellAdapterLoaders.set("dialog", loadDialog);
shellAdapterLoaders.set("notification", loadNotification);
shellAdapterLoaders.set("update", loadUpdate);
shellAdapterLoaders.set("process", loadProcess);
shellAdapterLoaders.set("path", loadPath);
