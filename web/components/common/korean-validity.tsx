"use client";
// Gives every form field of every page its refusal in Korean (lib/validity):
// when the browser finds a field invalid (a submit, reportValidity), the
// field's own message is replaced by the Korean one before the bubble shows.
// The replacement is a custom error, which would keep the field invalid
// whatever its value becomes (a value set by the page fires no input event),
// so every replacement is cleared again at the user's next press of a key or
// pointer, before the browser judges the fields afresh on a submit. A message
// a component set itself (setCustomValidity with its own text) is left as it
// is.
import { useEffect } from "react";

import { validityMessage } from "@/lib/validity";

type Checked = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;

const OURS = new Set<Checked>();

function isChecked(target: EventTarget | null): target is Checked {
  return target instanceof HTMLInputElement || target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement;
}

function limits(field: Checked) {
  const input = field instanceof HTMLInputElement ? field : null;
  return {
    type: field.type,
    min: input?.min ?? "",
    max: input?.max ?? "",
    minLength: field instanceof HTMLSelectElement ? -1 : field.minLength,
    maxLength: field instanceof HTMLSelectElement ? -1 : field.maxLength,
  };
}

export function KoreanValidity() {
  useEffect(() => {
    const onInvalid = (event: Event) => {
      const field = event.target;
      if (!isChecked(field)) return;
      if (field.validity.customError && !OURS.has(field)) return;
      const message = validityMessage(field.validity, limits(field));
      if (!message) return;
      field.setCustomValidity(message);
      OURS.add(field);
    };
    const clear = () => {
      for (const field of OURS) field.setCustomValidity("");
      OURS.clear();
    };
    const events = ["pointerdown", "keydown", "input", "change"] as const;
    document.addEventListener("invalid", onInvalid, true);
    for (const name of events) document.addEventListener(name, clear, true);
    return () => {
      document.removeEventListener("invalid", onInvalid, true);
      for (const name of events) document.removeEventListener(name, clear, true);
      clear();
    };
  }, []);
  return null;
}
