// Shell adapter: base directories and joining paths.
import { z } from "../../contract/zod";
import { shellCall } from "../../contract/bridge";
import type { BaseDir } from "../../contract/commands";

export const baseDir = async (dir: BaseDir): Promise<string> =>
  z.string().parse(await shellCall("path.baseDir", { dir }));

export const join = async (...paths: string[]): Promise<string> =>
  z.string().parse(await shellCall("path.join", { paths }));
