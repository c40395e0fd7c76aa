"use client";
// The frame's update prompt: renders nothing; the sequence is in lib/updater.
import { useUpdatePrompt } from "@/components/updater/use-update-prompt";

export function UpdatePrompt() {
  useUpdatePrompt();
  return null;
}
