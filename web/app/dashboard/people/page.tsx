import { ComingSoon } from "@/components/common/coming-soon";

export default function PeoplePage() {
  return <ComingSoon title="성도 교적 관리" />;
}
