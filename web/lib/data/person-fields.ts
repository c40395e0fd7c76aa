// The member fields with their Korean labels, in the order the member export,
// the member import and the change history use them. Only `name` is required.

export interface PersonField {
  key: string;
  label: string;
  required: boolean;
}

export const PERSON_FIELDS: readonly PersonField[] = [
  { key: "name", label: "이름 (필수)", required: true },
  { key: "phone", label: "연락처 (핸드폰)", required: false },
  { key: "home_phone", label: "자택 전화", required: false },
  { key: "role", label: "직분 (표준)", required: false },
  { key: "church_title", label: "신급/직분 (원본)", required: false },
  { key: "gender", label: "성별", required: false },
  { key: "birth_date", label: "생년월일", required: false },
  { key: "birth_date_is_lunar", label: "음력 여부", required: false },
  { key: "address", label: "주소", required: false },
  { key: "department", label: "소속 (교구/부서)", required: false },
  { key: "small_group", label: "소그룹 (구역/목장)", required: false },
  { key: "group_name", label: "기관/단체", required: false },
  { key: "occupation", label: "직업/근무처", required: false },
  { key: "baptism_date", label: "세례일자", required: false },
  { key: "ordination_date", label: "임직일자", required: false },
  { key: "vehicle_info", label: "차량", required: false },
  { key: "faith_head_name", label: "신앙세대주", required: false },
  { key: "faith_head_relation", label: "세대주와 관계", required: false },
  { key: "family_role", label: "가족 역할", required: false },
  { key: "registration_date", label: "등록일", required: false },
  { key: "status", label: "상태", required: false },
  { key: "notes", label: "비고", required: false },
];
