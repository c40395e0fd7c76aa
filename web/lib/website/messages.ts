// The window messages between the website builder and its preview frame.
// Both sides post with their own origin as the target and accept only
// messages of that origin.
export const PREVIEW_MESSAGES = {
  /** Builder → frame: {type, sections}, the whole draft. */
  update: "UPDATE_PREVIEW",
  /** Builder → frame: {type, id}, the selected section's id or null. */
  select: "SELECT_SECTION",
  /** Frame → builder: {type}, the frame now listens; the builder posts both again. */
  ready: "PREVIEW_READY",
} as const;
