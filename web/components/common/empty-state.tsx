import type { LucideIcon } from "lucide-react";

export interface EmptyStateAction {
  label: string;
  icon?: LucideIcon;
  onClick: () => void;
  variant?: "secondary";
}

/** A centred block for an empty list or a page without content yet. */
export function EmptyState({
  icon: Icon,
  title,
  description,
  actions = [],
}: {
  icon: LucideIcon;
  title: string;
  description?: string;
  actions?: EmptyStateAction[];
}) {
  return (
    <div className="mx-auto flex max-w-[448px] flex-col items-center py-12 text-center">
      <div className="flex h-14 w-14 items-center justify-center rounded-2xl bg-brand-soft">
        <Icon size={26} className="text-brand" aria-hidden />
      </div>
      <h3 className="mt-4 text-[15px] font-bold text-text">{title}</h3>
      {description ? (
        <p className="mt-1.5 whitespace-pre-line text-[13px] leading-relaxed text-text-secondary">{description}</p>
      ) : null}
      {actions.length > 0 ? (
        <div className="mt-5 flex flex-wrap justify-center gap-2">
          {actions.map(({ label, icon: ActionIcon, onClick, variant }) => (
            <button
              key={label}
              type="button"
              onClick={onClick}
              className={
                variant === "secondary"
                  ? "inline-flex items-center gap-1.5 rounded-lg border border-line bg-card px-3.5 py-2 text-[13px] font-semibold text-text hover:bg-hover"
                  : "inline-flex items-center gap-1.5 rounded-lg bg-brand px-3.5 py-2 text-[13px] font-semibold text-on-brand transition-transform active:scale-[0.98]"
              }
            >
              {ActionIcon ? <ActionIcon size={14} aria-hidden /> : null}
              {label}
            </button>
          ))}
        </div>
      ) : null}
    </div>
  );
}
