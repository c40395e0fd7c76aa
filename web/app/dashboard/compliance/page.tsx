import { CompliancePage } from "@/components/compliance/compliance-page";

export default function Page() {
  return <CompliancePage />;
}
