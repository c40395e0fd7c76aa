export { resetUpdateCheckFlag, runUpdatePrompt, updateQuestion, UPDATE_TEXTS, UPDATE_TITLE } from "./prompt";
export type { UpdateOutcome, UpdatePort } from "./prompt";
export { shellUpdatePort } from "./port";
