import { BulletinEditorPage } from "@/components/bulletin/bulletin-editor-page";

export default function Page() {
  return <BulletinEditorPage />;
}
