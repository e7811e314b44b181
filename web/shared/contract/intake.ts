// Records of getting files into a case: the case-folder commands' answers and the progress of a
// native upload. Checked here once; past this file they are trusted.
import type { z } from "zod";
import { lazySchema } from "./lazySchema";

export const DriveStatusSchema = lazySchema((z) =>
  z.object({
    online: z.boolean(),
    writable: z.boolean(),
    files: z.number().int().nonnegative(),
    bytes: z.number().int().nonnegative(),
  }),
);
export type DriveStatus = z.infer<typeof DriveStatusSchema>;

export const AddedFileSchema = lazySchema((z) =>
  z.object({
    relativePath: z.string(),
    filename: z.string(),
    size: z.number().int().nonnegative(),
    sha256: z.string(),
    inPlace: z.boolean(),
  }),
);
export type AddedFile = z.infer<typeof AddedFileSchema>;

export const UploadStageSchema = lazySchema((z) =>
  z.enum(["hashing", "sending", "waiting", "finishing", "done"]),
);
export type UploadStage = z.infer<typeof UploadStageSchema>;

export const UploadProgressSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    stage: UploadStageSchema,
    sent: z.number().nonnegative(),
    total: z.number().nonnegative(),
  }),
);
export type UploadProgress = z.infer<typeof UploadProgressSchema>;

/** What the service answers for a transfer: the row now holding the file, or the one that did. */
export const TransferAnswerSchema = lazySchema((z) =>
  z.looseObject({
    code: z.string().nullish(),
    duplicateOf: z.unknown().optional(),
  }),
);

/** The answer of asking the team for a firm-drive file's original. */
export const UploadRequestAnswerSchema = lazySchema((z) =>
  z.looseObject({
    notified: z.number(),
  }),
);
export type UploadRequestAnswer = z.infer<typeof UploadRequestAnswerSchema>;
