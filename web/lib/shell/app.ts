// Application information (core module "app").
//   "plugin:app|version" {} -> "0.1.10"
//   "plugin:app|name"    {} -> "라수"
import { invoke } from "./transport";

export function getVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}

export function getName(): Promise<string> {
  return invoke<string>("plugin:app|name");
}

export function getIdentifier(): Promise<string> {
  return invoke<string>("plugin:app|identifier");
}
