// The brand: the logo in a 32 px framed tile and the word "라수".
export function BrandMark({ tone = "light" }: { tone?: "light" | "ink" }) {
  return (
    <>
      <span className="flex size-8 items-center justify-center overflow-hidden rounded-lg border border-line bg-card">
        <img src="/images/logo.png" alt="라수 로고" width={24} height={24} className="size-6 object-contain" />
      </span>
      <span className={`text-lg font-bold tracking-tight ${tone === "ink" ? "text-on-ink" : "text-text"}`}>라수</span>
    </>
  );
}
