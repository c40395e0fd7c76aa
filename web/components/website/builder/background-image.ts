// Reduces a chosen background image before it enters the draft: decoded,
// drawn on a canvas with its longer side at most 1600 px, and encoded as a
// JPEG data URL at quality 0.7 (the draft keeps it inline and sends it to
// the preview with every change). Answers null for a file that is not an
// image or cannot be decoded.
import { BACKGROUND_JPEG_QUALITY, backgroundImageSize } from "@/lib/website/rules";

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

function decode(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("decode"));
    image.src = url;
  });
}

export async function reduceBackgroundImage(file: File): Promise<string | null> {
  if (!file.type.startsWith("image/")) return null;
  try {
    const image = await decode(await readAsDataUrl(file));
    const size = backgroundImageSize(image.naturalWidth, image.naturalHeight);
    if (size.width < 1 || size.height < 1) return null;
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) return null;
    context.drawImage(image, 0, 0, size.width, size.height);
    return canvas.toDataURL("image/jpeg", BACKGROUND_JPEG_QUALITY);
  } catch {
    return null;
  }
}
