"use client";
// The upload dialog as the records page opens it: from "파일 등록" (after
// the discard check, nothing preselected) or by files dropped on a folder
// or on the list; and the drop target a drag is over.
import { useState } from "react";

import { dropRequest, type UploadItem, type UploadRequest } from "@/lib/documents";

export function useUploadRequest(selected: string, leaveEditor: () => Promise<boolean>, onDone: () => void) {
  const [upload, setUpload] = useState<UploadRequest<UploadItem> | null>(null);
  const [dropTarget, setDropTarget] = useState<string | null>(null);

  const openUploadButton = async () => {
    if (await leaveEditor()) setUpload({ files: [] });
  };

  const dropFiles = (files: UploadItem[], folder: string | null) => {
    setDropTarget(null);
    const request = dropRequest(files, folder, selected);
    if (request) setUpload(request);
  };

  const uploadDone = () => {
    setUpload(null);
    onDone();
  };

  return {
    upload,
    dropTarget,
    setDropTarget,
    dropFiles,
    openUploadButton,
    closeUpload: () => setUpload(null),
    uploadDone,
  };
}
