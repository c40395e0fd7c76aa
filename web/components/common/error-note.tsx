// The red line under a toolbar that shows what failed: the failures given
// that are not empty, joined by " · "; nothing at all when none failed.
import type { HTMLAttributes } from "react";

export function ErrorNote({ errors, ...props }: { errors: readonly (string | null | undefined)[] } & HTMLAttributes<HTMLParagraphElement>) {
  const shown = errors.filter(Boolean);
  if (shown.length === 0) return null;
  return (
    <p role="alert" className="rounded-lg bg-danger-soft px-3 py-2 text-[13px] text-danger" {...props}>
      {shown.join(" · ")}
    </p>
  );
}
