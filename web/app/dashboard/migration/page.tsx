import { MemberImportWizard } from "@/components/member-import/member-import-wizard";

export default function MigrationPage() {
  return <MemberImportWizard />;
}
