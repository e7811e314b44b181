// Where the request layer finds the sample backend. The contract never imports the sample: the
// composition root fills the one loader slot below, so the sample's routes and data load with the
// first request on the sample, not with the page, and a page on the live service never runs them.

export interface SampleFile {
  bytes: Uint8Array;
  mimeType: string;
  filename: string;
}

export interface SampleBackend {
  /** Runs the route of `method` and `path` (its query included) now; unknown paths throw. */
  answer(method: string, path: string, body: unknown): unknown;
  /** The file the sample holds for an evidence row kept on the service, or null. */
  file(evidenceId: string): Promise<SampleFile | null>;
}

let backend: SampleBackend | undefined;
let loading: Promise<SampleBackend> | undefined;
let loader: (() => Promise<SampleBackend>) | undefined;

/** The slot the composition root fills: how to fetch the sample backend. */
export function setSampleLoader(load: () => Promise<SampleBackend>): void {
  loader = load;
}

/** Called by the sample as it loads; a second call changes nothing. */
export function provideSampleBackend(sample: SampleBackend): void {
  backend ??= sample;
}

/** The sample backend if it has loaded, else undefined. */
export const loadedSampleBackend = (): SampleBackend | undefined => backend;

/** Fetches the sample backend once; a failed fetch is tried again by the next call. */
export function loadSampleBackend(): Promise<SampleBackend> {
  if (backend) return Promise.resolve(backend);
  if (!loader)
    return Promise.reject(new Error("The sample backend is not available."));
  loading ??= loader().then(
    (sample) => {
      provideSampleBackend(sample);
      return backend!;
    },
    (failure: unknown) => {
      loading = undefined;
      throw failure;
    },
  );
  return loading;
}
