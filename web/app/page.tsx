// Marketing home page. A placeholder until the marketing pages land;
// it is also what the shell shows for an address outside the catalogue.
export default function HomePage() {
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 p-8">
      <h1 className="text-5xl font-bold tracking-tight">라수</h1>
      <p className="text-lg text-neutral-600">교회 행정 워크스페이스</p>
    </main>
  );
}
