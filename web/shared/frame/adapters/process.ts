// Shell adapter: the process. Quitting is the shell's own business; the page may only restart.
import { shellCall } from "../../contract/bridge";

/** Starts the program anew; never resolves. */
export const relaunch = (): Promise<never> => shellCall("process.relaunch");
