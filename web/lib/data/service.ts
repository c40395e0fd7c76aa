// The data service's core, for callers that import it by this name.
export { LocalDb, DEFAULT_TENANT } from "./local-db";
