import { useSyncExternalStore } from "react";

export interface Store<T> {
  get(): T;
  /** A new value, or a function of the old one; every subscriber is called after each set. */
  set(next: T | ((old: T) => T)): void;
  /** Adds a listener; returns the function that removes it. */
  subscribe(listener: () => void): () => void;
}

/** A holder of one observable value, the page's global state is made of these. */
export function createStore<T>(initial: T): Store<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => value,
    set(next) {
      value =
        typeof next === "function" ? (next as (old: T) => T)(value) : next;
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      // A wrapper per call, so one function subscribed twice is called twice and removed once.
      const entry = () => listener();
      listeners.add(entry);
      return () => listeners.delete(entry);
    },
  };
}

/** The store's current value; the view renders again whenever the store notifies. */
export function useStore<T>(store: Store<T>): T {
  return useSyncExternalStore(store.subscribe, store.get, store.get);
}
