import { ComingSoon } from "@/components/common/coming-soon";

export default function SchedulePage() {
  return <ComingSoon title="목회 일정" />;
}
