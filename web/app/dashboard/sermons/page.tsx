import { ComingSoon } from "@/components/common/coming-soon";

export default function SermonsPage() {
  return <ComingSoon title="미디어 설교관리" />;
}
