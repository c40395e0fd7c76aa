import { BulletinDesignPicker } from "@/components/bulletin/design-picker";

export default function Page() {
  return <BulletinDesignPicker />;
}
