"use client";
// A card of the settings and entry forms: a titled section (a form when it
// submits) with the title, an optional note beside it and a description
// under it. The title also names the card for assistive technology.
import type { FormEvent, ReactNode } from "react";

export function FormCard({
  title,
  aside,
  description,
  onSubmit,
  className = "",
  children,
  ...data
}: {
  title: string;
  /** Beside the title, at its end (a status, a short note). */
  aside?: ReactNode;
  /** Under the title, the card's whole width. */
  description?: ReactNode;
  /** Makes the card a form; the page does not reload on submit. */
  onSubmit?: () => void;
  className?: string;
  children?: ReactNode;
} & { [key: `data-${string}`]: boolean | string | number | undefined }) {
  const heading = <h2 className="text-[15px] font-bold text-text">{title}</h2>;
  const body = (
    <>
      {aside !== undefined || description !== undefined ? (
        <header className="flex flex-wrap items-center justify-between gap-2">
          {heading}
          {aside}
          {description !== undefined ? <p className="w-full text-[12px] text-text-secondary">{description}</p> : null}
        </header>
      ) : (
        heading
      )}
      {children}
    </>
  );
  const classes = `flex flex-col gap-3 rounded-xl border border-line bg-card p-5${className ? ` ${className}` : ""}`;
  if (onSubmit) {
    const submit = (e: FormEvent) => {
      e.preventDefault();
      onSubmit();
    };
    return (
      <form aria-label={title} className={classes} onSubmit={submit} {...data}>
        {body}
      </form>
    );
  }
  return (
    <section aria-label={title} className={classes} {...data}>
      {body}
    </section>
  );
}
