// Loads every operation file of LocalDb. Each file adds its methods with
// addOperations (../local-db.ts); add one side-effect import per file here.
import "./members";
import "./calendar";
import "./finance";
import "./guarded";
import "./content";
import "./website";
import "./import";
import "./maintenance";

export {};
