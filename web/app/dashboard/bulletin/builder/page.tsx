import { ComingSoon } from "@/components/common/coming-soon";

export default function BulletinBuilderPage() {
  return <ComingSoon title="주보 빌더" />;
}
