"use client";
// The frame's update prompt: renders nothing; the sequence is in lib/updater.
import { useUpdatePrompt } from "@/lib/updater";

export function UpdatePrompt() {
  useUpdatePrompt();
  return null;
}
