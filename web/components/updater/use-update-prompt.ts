"use client";
// Runs the update prompt once after the frame's first paint; the module's
// flag keeps it to one run per page life.
import { useEffect } from "react";

import { shellUpdatePort } from "@/lib/updater/port";
import { runUpdatePrompt, type UpdatePort } from "@/lib/updater/prompt";

export function useUpdatePrompt(port: UpdatePort = shellUpdatePort): void {
  useEffect(() => {
    void runUpdatePrompt(port);
  }, [port]);
}
