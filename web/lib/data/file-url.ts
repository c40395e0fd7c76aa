// Address under which the shell serves a local file (gallery photos).

/** The shell's asset origin (src/manifest/origins.h); the security policy admits it for images. */
export const ASSET_ORIGIN = "rasu-asset://localhost";

function isWindowsPath(path: string): boolean {
  return path.includes(":\\") || path.startsWith("\\\\");
}

function isPosixAbsolutePath(path: string): boolean {
  return path.startsWith("/") && !path.startsWith("//");
}

/**
 * The display address of a stored file path (the bucket is not used): web and
 * data addresses stay as they are; an absolute local path becomes the asset
 * origin, "/", and the path with "/" separators encoded as one URI component.
 */
export function getFileUrl(_bucket: string, path: string): string {
  if (!path) return "";
  if (path.startsWith("http://") || path.startsWith("https://") || path.startsWith("data:")) return path;
  if (isWindowsPath(path) || isPosixAbsolutePath(path)) {
    return `${ASSET_ORIGIN}/${encodeURIComponent(path.replace(/\\/g, "/"))}`;
  }
  return path;
}
