// A stand-in for the desktop shell's bridge (`window.__ozt`) for tests. Modules read the bridge
// once when they load, so tests install the fake and then import fresh copies with `inShell`.
import { vi } from "vitest";

type Handler = (args: Record<string, unknown>) => unknown;
type AheadHandler = (args: Record<string, unknown>) => {
  value: unknown;
  ahead: unknown[];
};

export interface FakeShell {
  label: string;
  calls: { cmd: string; args: Record<string, unknown>; withAhead?: true }[];
  shellCalls: { op: string; args: Record<string, unknown> }[];
  commands: Map<string, Handler>;
  ops: Map<string, Handler>;
  /** Answers of calls that take pages read ahead; without one, the command's answer alone. */
  withAhead: Map<string, AheadHandler>;
  /** Delivers an event to this window's listeners, as the native side does. */
  dispatch(event: string, payload: unknown): void;
  listenerCount(event: string): number;
}

export function installFakeShell(label = "main"): FakeShell {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const fake: FakeShell = {
    label,
    calls: [],
    shellCalls: [],
    commands: new Map(),
    ops: new Map(),
    withAhead: new Map(),
    dispatch(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler(payload);
    },
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
  };
  const answer = async (
    table: Map<string, Handler>,
    name: string,
    args: Record<string, unknown>,
  ) => {
    const handler = table.get(name);
    if (!handler) throw `Command ${name} not found`;
    return handler(args);
  };
  (window as unknown as { __ozt: unknown }).__ozt = {
    label,
    invoke: (cmd: string, args: Record<string, unknown> = {}) => {
      fake.calls.push({ cmd, args });
      return answer(fake.commands, cmd, args);
    },
    invokeWithAhead: async (
      cmd: string,
      args: Record<string, unknown> = {},
    ) => {
      fake.calls.push({ cmd, args, withAhead: true });
      const handler = fake.withAhead.get(cmd);
      if (handler) return handler(args);
      return { value: await answer(fake.commands, cmd, args), ahead: [] };
    },
    shell: (op: string, args: Record<string, unknown> = {}) => {
      fake.shellCalls.push({ op, args });
      return answer(fake.ops, op, args);
    },
    listen: async (event: string, handler: (payload: unknown) => void) => {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(handler);
      return () => set.delete(handler);
    },
    emit: async (event: string, payload: unknown) =>
      fake.dispatch(event, payload),
  };
  vi.resetModules();
  return fake;
}

export function removeFakeShell(): void {
  delete (window as unknown as { __ozt?: unknown }).__ozt;
  vi.resetModules();
}
