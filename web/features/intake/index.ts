// Evidence intake: the case-folder bridge and the upload queue, as the windows use them.
export {
  addToFirmDrive,
  caseFolderFingerprint,
  caseFolderPath,
  caseFolderStatus,
  caseFolderSupported,
  caseFolderText,
  caseFolderVersion,
  chooseCaseFolder,
  getCaseFolder,
  mimeForName,
  readCaseFolderFile,
  requestOriginalUpload,
  revealInCaseFolder,
  setCaseFolder,
  writeCaseFolderFile,
  type AddedFile,
  type DriveStatus,
  type EvidenceFields,
  type RegisteredFile,
} from "./caseFolder";
export { fingerprintFresh, recordFingerprint } from "./fingerprints";
export { assetUrl } from "../../shared/contract/evidenceFile";
export { openFirmDriveFile, type FirmDriveOpen } from "./openFirmDriveFile";
export {
  clearFinishedUploads,
  enqueueOriginalUpload,
  enqueueUploads,
  retryUpload,
  runOriginalUpload,
  runUpload,
  uploadList,
  type UploadItem,
  type UploadMode,
  type UploadState,
} from "./uploadQueue";
export { UploadStatus } from "./UploadStatus";
export { UploadsPopover } from "./UploadsPopover";
export { AddToEvidenceDialog } from "./AddToEvidenceDialog";
export { FirmDriveChip } from "./FirmDriveChip";
export {
  confirmCloseWithUploads,
  useUploadCloseGuard,
} from "./uploadCloseGuard";
