import { SettingsPage } from "@/components/settings/settings-page";

export default function SetupPage() {
  return <SettingsPage />;
}
