"use client";
// The content editor of each section type. Every edit replaces one key of
// the section's content with a new value (a list edit makes a new list with
// a new object for the changed item); nothing is trimmed or checked.
import { X } from "lucide-react";

import { newId } from "@/lib/data/values";
import { contentList, syncedMenuItems, withItemPatch } from "@/lib/website/draft";
import type { WebsiteSection } from "@/lib/website/registry";
import { videoIdFromInput, videoThumbnail } from "@/lib/website/rules";

import { ItemBox, ListHeading, Note, TextField } from "./editor-fields";

type Item = Record<string, unknown>;

export interface ContentEditorProps {
  section: WebsiteSection;
  sections: readonly WebsiteSection[];
  setContent: (key: string, value: unknown) => void;
}

function TitleFields({ section, setContent, subtitle = true }: ContentEditorProps & { subtitle?: boolean }) {
  return (
    <>
      <TextField label="섹션 제목" value={section.content.title} onChange={(v) => setContent("title", v)} />
      {subtitle ? <TextField label="서브 타이틀" value={section.content.subtitle} onChange={(v) => setContent("subtitle", v)} /> : null}
    </>
  );
}

function ListEditor({
  props,
  listKey,
  title,
  addLabel,
  newItem,
  heading,
  render,
  removable = true,
}: {
  props: ContentEditorProps;
  listKey: string;
  title: string;
  addLabel: string;
  newItem: () => Item;
  heading: string;
  render: (item: Item, patch: (p: Item) => void) => React.ReactNode;
  removable?: boolean;
}) {
  const list = contentList(props.section, listKey);
  const set = (next: Item[]) => props.setContent(listKey, next);
  return (
    <>
      <ListHeading title={title} addLabel={addLabel} onAdd={() => set([...list, newItem()])} />
      {list.map((item, i) => (
        <ItemBox key={i} heading={`${heading} ${i + 1}`} onRemove={removable ? () => set(list.filter((_, j) => j !== i)) : undefined}>
          {render(item, (p) => set(withItemPatch(list, i, p)))}
        </ItemBox>
      ))}
    </>
  );
}

function ServiceTimesEditor(props: ContentEditorProps) {
  const groups = contentList(props.section, "categories");
  const setGroups = (next: Item[]) => props.setContent("categories", next);
  return (
    <>
      <TitleFields {...props} />
      <ListHeading title="카테고리 관리" addLabel="+ 그룹 추가" onAdd={() => setGroups([...groups, { id: String(Date.now()), name: "새 카테고리", icon: "default", services: [] }])} />
      {groups.map((group, gi) => {
        const services = Array.isArray(group.services) ? (group.services as Item[]) : [];
        const patchGroup = (p: Item) => setGroups(withItemPatch(groups, gi, p));
        return (
          <div key={gi} className="relative flex flex-col gap-2 rounded-lg border border-line bg-page-alt p-2.5">
            <button type="button" aria-label="그룹 삭제" onClick={() => setGroups(groups.filter((_, j) => j !== gi))} className="absolute top-2 right-2 text-text-tertiary hover:text-danger">
              <X size={14} aria-hidden />
            </button>
            <label className="flex flex-col gap-1 text-[12px] font-semibold text-text-secondary">
              아이콘
              <select
                value={typeof group.icon === "string" && group.icon ? group.icon : "default"}
                onChange={(e) => patchGroup({ icon: e.target.value })}
                className="rounded-md border border-line bg-card px-2 py-1.5 text-[12px]"
              >
                <option value="sun">해</option>
                <option value="calendar">달력</option>
                <option value="users">사람들</option>
                <option value="church">교회</option>
                <option value="default">시계</option>
              </select>
            </label>
            <TextField label="그룹 이름" placeholder="예: 주일 예배" value={group.name} onChange={(v) => patchGroup({ name: v })} />
            <ListHeading
              title="세부 예배 목록"
              addLabel="+ 예배 추가"
              onAdd={() => patchGroup({ services: [...services, { id: String(Date.now()), name: "새 예배", time: "", location: "" }] })}
            />
            {services.length === 0 ? <p className="text-[11px] text-text-tertiary">등록된 세부 예배가 없습니다.</p> : null}
            {services.map((service, si) => {
              const patchService = (p: Item) => patchGroup({ services: withItemPatch(services, si, p) });
              return (
                <div key={si} className="group relative flex flex-col gap-1.5 rounded-md border border-line bg-card p-2">
                  <button
                    type="button"
                    aria-label="예배 삭제"
                    onClick={() => patchGroup({ services: services.filter((_, j) => j !== si) })}
                    className="absolute top-1.5 right-1.5 text-text-tertiary opacity-0 group-hover:opacity-100 hover:text-danger"
                  >
                    <X size={12} aria-hidden />
                  </button>
                  <TextField placeholder="예배명 (예: 1부 예배)" value={service.name} onChange={(v) => patchService({ name: v })} />
                  <TextField placeholder="시간 (예: 오전 09:00)" value={service.time} onChange={(v) => patchService({ time: v })} />
                  <TextField placeholder="장소 (예: 본당)" value={service.location} onChange={(v) => patchService({ location: v })} />
                </div>
              );
            })}
          </div>
        );
      })}
    </>
  );
}

function CheckBox({ label, checked, onChange }: { label: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <label className="flex items-center gap-2 text-[12px] text-text">
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} /> {label}
    </label>
  );
}

export function ContentEditor(props: ContentEditorProps) {
  const { section, setContent } = props;
  const c = section.content;
  switch (section.type) {
    case "hero":
      return (
        <>
          <TextField label="타이틀" value={c.title} onChange={(v) => setContent("title", v)} />
          <TextField label="서브 타이틀" lines={3} value={c.subtitle} onChange={(v) => setContent("subtitle", v)} />
          <TextField label="버튼 텍스트" value={c.buttonText} onChange={(v) => setContent("buttonText", v)} />
          <TextField label="버튼 링크" placeholder="예: #service-times" value={c.buttonLink} onChange={(v) => setContent("buttonLink", v)} />
        </>
      );
    case "features":
      return (
        <>
          <TitleFields {...props} subtitle={false} />
          <ListEditor
            props={props}
            listKey="items"
            title="특징 목록"
            addLabel="+ 추가"
            heading="항목"
            newItem={() => ({ title: "새 항목", description: "내용을 입력하세요" })}
            render={(item, patch) => (
              <>
                <TextField placeholder="제목" value={item.title} onChange={(v) => patch({ title: v })} />
                <TextField placeholder="설명" lines={2} value={item.description} onChange={(v) => patch({ description: v })} />
              </>
            )}
          />
        </>
      );
    case "header":
      return (
        <>
          <ListEditor
            props={props}
            listKey="items"
            title="메뉴 목록"
            addLabel="+ 추가"
            heading="메뉴"
            newItem={() => ({ label: "새 메뉴", link: "#" })}
            render={(item, patch) => (
              <>
                <TextField label="메뉴명" value={item.label} onChange={(v) => patch({ label: v })} />
                <TextField label="링크 (예: #hero, #features, #location)" value={item.link} onChange={(v) => patch({ link: v })} />
              </>
            )}
          />
          {props.sections.length > 0 ? (
            <button type="button" onClick={() => setContent("items", syncedMenuItems(props.sections))} className="rounded-md border border-line px-2 py-1.5 text-[12px] font-semibold text-text hover:bg-hover" data-menu-sync>
              현재 섹션과 동기화
            </button>
          ) : null}
        </>
      );
    case "sermons":
      return (
        <>
          <TitleFields {...props} />
          <ListEditor
            props={props}
            listKey="videos"
            title="설교 영상 목록"
            addLabel="+ 추가"
            heading="영상"
            newItem={() => ({ id: String(Date.now()), youtubeId: "", title: "새 설교", preacher: "", date: "" })}
            render={(item, patch) => (
              <>
                <TextField label="유튜브 주소 또는 ID" value={item.youtubeId} onChange={(v) => patch({ youtubeId: videoIdFromInput(v) })} />
                {typeof item.youtubeId === "string" && item.youtubeId ? (
                  <img src={videoThumbnail(item.youtubeId, "mqdefault.jpg")} alt="" className="aspect-video w-full rounded-md bg-fill object-cover" />
                ) : null}
                <TextField label="설교 제목" value={item.title} onChange={(v) => patch({ title: v })} />
                <TextField label="설교자" value={item.preacher} onChange={(v) => patch({ preacher: v })} />
                <TextField label="날짜" type="date" value={item.date} onChange={(v) => patch({ date: v })} />
              </>
            )}
          />
        </>
      );
    case "serviceTimes":
      return <ServiceTimesEditor {...props} />;
    case "location":
      return (
        <>
          <TitleFields {...props} subtitle={false} />
          <TextField label="주소" value={c.address} onChange={(v) => setContent("address", v)} />
          <TextField label="대표 연락처" value={c.contact} onChange={(v) => setContent("contact", v)} />
          <TextField label="예배 시간" value={c.serviceTimes} onChange={(v) => setContent("serviceTimes", v)} />
        </>
      );
    case "gallery":
      return (
        <>
          <TitleFields {...props} />
          <Note>{"\u{1F4F8}"} 사진 관리는 대시보드 → 커뮤니티 → 갤러리 관리에서 할 수 있습니다.</Note>
        </>
      );
    case "prayerBoard":
      return (
        <>
          <TitleFields {...props} />
          <CheckBox label="익명 작성 허용" checked={c.allowAnonymous !== false} onChange={(v) => setContent("allowAnonymous", v)} />
          <CheckBox label="관리자 승인 후 게시" checked={c.requireApproval === true} onChange={(v) => setContent("requireApproval", v)} />
          <Note>{"\u{1F64F}"} 기도 요청 관리는 대시보드 → 커뮤니티 → 기도 요청 관리에서 할 수 있습니다.</Note>
        </>
      );
    case "smallGroupBoard":
      return (
        <>
          <TitleFields {...props} />
          <Note>{"\u{1F4AC}"} 게시글 관리는 대시보드 → 커뮤니티 → 소그룹 게시판 관리에서 할 수 있습니다.</Note>
        </>
      );
    case "offering":
      return (
        <>
          <TitleFields {...props} />
          <TextField label="안내 문구" lines={2} value={c.notice} onChange={(v) => setContent("notice", v)} />
          <ListEditor
            props={props}
            listKey="accounts"
            title="헌금 계좌"
            addLabel="+ 계좌 추가"
            heading="계좌"
            newItem={() => ({ type: "", bank: "", number: "", holder: "" })}
            render={(item, patch) => (
              <>
                <TextField label="헌금 종류" value={item.type} onChange={(v) => patch({ type: v })} />
                <TextField label="은행명" value={item.bank} onChange={(v) => patch({ bank: v })} />
                <TextField label="계좌번호" value={item.number} onChange={(v) => patch({ number: v })} />
                <TextField label="예금주" value={item.holder} onChange={(v) => patch({ holder: v })} />
              </>
            )}
          />
        </>
      );
    case "contactForm": {
      const newcomer = c.formType === "newcomer";
      const choice = (active: boolean) => `flex-1 rounded-md border px-2 py-1.5 text-[12px] font-semibold ${active ? "border-brand bg-brand-soft text-brand" : "border-line text-text"}`;
      return (
        <>
          <TitleFields {...props} />
          <span className="text-[12px] font-semibold text-text-secondary">폼 유형</span>
          <div className="flex gap-2">
            <button type="button" className={choice(!newcomer)} onClick={() => setContent("formType", "general")}>일반 문의</button>
            <button type="button" className={choice(newcomer)} onClick={() => setContent("formType", "newcomer")}>새가족 등록</button>
          </div>
          <p className="text-[11px] text-text-tertiary">{newcomer ? "연령대, 방문 경로 필드가 추가됩니다." : "이름, 연락처, 메시지 기본 필드입니다."}</p>
          <TextField label="제출 완료 메시지" value={c.successMessage} onChange={(v) => setContent("successMessage", v)} />
        </>
      );
    }
    case "staffIntro":
      return (
        <>
          <TitleFields {...props} />
          <ListEditor
            props={props}
            listKey="members"
            title="교역자 목록"
            addLabel="+ 교역자 추가"
            heading="교역자"
            newItem={() => ({ id: newId(), name: "", role: "", description: "", imageUrl: "" })}
            render={(item, patch) => (
              <>
                <TextField label="이름" value={item.name} onChange={(v) => patch({ name: v })} />
                <TextField label="직분" value={item.role} onChange={(v) => patch({ role: v })} />
                <TextField label="소개 한마디" value={item.description} onChange={(v) => patch({ description: v })} />
              </>
            )}
          />
        </>
      );
    default:
      return <Note>이 섹션은 상세 편집 기능을 지원하지 않습니다.</Note>;
  }
}
