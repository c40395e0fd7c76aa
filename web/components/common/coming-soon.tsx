import { Construction } from "lucide-react";

import { EmptyState } from "./empty-state";

/** The page of an area that is not built yet, shown inside the frame. */
export function ComingSoon({ title }: { title: string }) {
  return (
    <section data-coming-soon aria-label={title}>
      <EmptyState icon={Construction} title={`${title} 준비 중`} description="이 화면은 준비 중입니다. 곧 사용할 수 있습니다." />
    </section>
  );
}
