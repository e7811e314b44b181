// The page side of the bridge. The shell injects it at document start into the top frame of
// every window's page as `(<this function>)(<label>, <default server>)`, before the page's own
// script runs.
(function (label, defaultServer) {
  "use strict";
  if (window.__ozt) return;
  const channel = window.webkit.messageHandlers.ipc;
  const listeners = new Map();
  // A spare window's page starts without a label and is given one, once, when it is taken.
  let current = label;

  // Every answer is an envelope: {ok: true, value} or {ok: false, error}, since the native side
  // can only reject a reply with a text.
  async function exchange(message) {
    const envelope = JSON.parse(await channel.postMessage(JSON.stringify(message)));
    if (envelope.ok) return envelope;
    throw envelope.error;
  }
  const send = (message) => exchange(message).then((envelope) => envelope.value);

  const isBytes = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);

  const bridge = {
    get label() {
      return current;
    },
    defaultServer,
    invoke(cmd, args) {
      if (isBytes(args)) return send({ cmd: String(cmd), bytes: true });
      return send({ cmd: String(cmd), args: args === undefined ? {} : args });
    },
    // `invoke` for a page of a list the native side reads ahead: resolves with the answer and
    // the pages after it already read, [{path, value}] in list order.
    invokeWithAhead(cmd, args) {
      const message = { cmd: String(cmd), args: args === undefined ? {} : args, ahead: true };
      return exchange(message).then((envelope) => ({
        value: envelope.value,
        ahead: Array.isArray(envelope.ahead) ? envelope.ahead : [],
      }));
    },
    listen(event, handler) {
      const name = String(event);
      let set = listeners.get(name);
      if (!set) listeners.set(name, (set = new Set()));
      const entry = { handler };
      set.add(entry);
      return Promise.resolve(() => {
        set.delete(entry);
      });
    },
    emit(event, payload) {
      return send({ emit: String(event), payload: payload === undefined ? null : payload }).then(
        () => undefined,
      );
    },
    shell(op, args) {
      return send({ shell: String(op), args: args === undefined ? {} : args });
    },
    // Called by the native side for each event that reaches this window.
    __dispatch(event, payload) {
      const set = listeners.get(event);
      if (!set) return;
      for (const entry of Array.from(set)) {
        try {
          entry.handler(payload);
        } catch (error) {
          console.error(error);
        }
      }
    },
    // Called by the native side when it takes this spare page for a window: the page then shows
    // the view `url` names ("become" to its listeners). False when no page waits for it, which
    // the native side then loads anew.
    __become(next, url) {
      if (current !== "" || !listeners.get("become")?.size) return false;
      current = String(next);
      bridge.__dispatch("become", String(url));
      return true;
    },
  };
  Object.defineProperty(window, "__ozt", {
    value: Object.freeze(bridge),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})
