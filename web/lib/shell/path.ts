// The path service (core module "path"). Directories are resolved by the
// shell; join/basename/dirname use the shell's own separator.
//   "plugin:path|resolve_directory" {directory: <BaseDirectory>, path?} -> text
//   "plugin:path|join"              {paths}                            -> text
//   "plugin:path|basename"          {path, ext?}                       -> text
//   "plugin:path|dirname"           {path}                             -> text
import { invoke } from "./transport";

/** Numbers of the platform's base directories (the ones pages use). */
export const BaseDirectory = {
  Config: 3,
  Data: 4,
  Document: 6,
  Download: 7,
  Picture: 8,
  Temp: 12,
  AppConfig: 13,
  AppData: 14,
  AppLocalData: 15,
  AppCache: 16,
  AppLog: 17,
  Desktop: 18,
  Home: 21,
} as const;
export type BaseDirectory = (typeof BaseDirectory)[keyof typeof BaseDirectory];

function resolveDirectory(directory: BaseDirectory): Promise<string> {
  return invoke<string>("plugin:path|resolve_directory", { directory });
}

/** The user's profile folder. */
export function homeDir(): Promise<string> {
  return resolveDirectory(BaseDirectory.Home);
}

/** The application configuration folder (ends in "com.rasu.church"). */
export function appConfigDir(): Promise<string> {
  return resolveDirectory(BaseDirectory.AppConfig);
}

export function join(...paths: string[]): Promise<string> {
  return invoke<string>("plugin:path|join", { paths });
}

export function basename(path: string, ext?: string): Promise<string> {
  return invoke<string>("plugin:path|basename", ext === undefined ? { path } : { path, ext });
}

export function dirname(path: string): Promise<string> {
  return invoke<string>("plugin:path|dirname", { path });
}
