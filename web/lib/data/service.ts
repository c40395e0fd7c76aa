// LocalDb with all its operations loaded. Import the service from here (or
// from the package index), never from ./local-db directly.
import "./ops/index";

export { LocalDb, DEFAULT_TENANT } from "./local-db";
