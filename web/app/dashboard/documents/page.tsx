import { ComingSoon } from "@/components/common/coming-soon";

export default function DocumentsPage() {
  return <ComingSoon title="서류 작성·발급" />;
}
