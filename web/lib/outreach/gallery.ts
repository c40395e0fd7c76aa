// The gallery's rules: the name a photo is stored under and which files are
// photos at all. Pure.
//
// A stored name is a fresh UUID with the uploaded file's extension, so two
// uploads never meet on one name: the text after the last ".", the whole
// name when it has no ".", and "jpg" when the name ends in ".".

export const GALLERY_BUCKET = "church-gallery";
export const PHOTO_LIMIT_BYTES = 50 * 1024 * 1024;

export function photoExtension(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const ext = dot < 0 ? fileName : fileName.slice(dot + 1);
  return ext === "" ? "jpg" : ext;
}

/** The path an upload asks for: "{album}/{uuid}.{extension}". */
export function photoUploadPath(albumId: string, fileName: string, uuid: string): string {
  return `${albumId}/${uuid}.${photoExtension(fileName)}`;
}

const IMAGE_EXTENSIONS = new Set(["jpg", "jpeg", "png", "gif", "webp", "bmp", "avif", "heic", "heif", "tif", "tiff"]);

/**
 * True for a file the gallery takes: an image media type, or, where the
 * type is not known (a file dropped from the desktop), an image extension.
 */
export function isImageFile(name: string, type: string | null | undefined): boolean {
  if (type) return type.startsWith("image/");
  const dot = name.lastIndexOf(".");
  return dot >= 0 && IMAGE_EXTENSIONS.has(name.slice(dot + 1).toLowerCase());
}
