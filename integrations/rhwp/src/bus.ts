// The studio's event bus: the document service, the editor and the proof
// bridge tell each other what happened without knowing each other.
//   "document-changed"  a document was opened, or restored as a whole
//   "document-mutated"  an edit changed the open document
//   "caret-moved"       the caret or the selection moved
export type StudioEvent = "document-changed" | "document-mutated" | "caret-moved";

export class EventBus {
  private readonly listeners = new Map<StudioEvent, Set<() => void>>();

  on(event: StudioEvent, listener: () => void): () => void {
    let set = this.listeners.get(event);
    if (!set) this.listeners.set(event, (set = new Set()));
    set.add(listener);
    return () => set.delete(listener);
  }

  emit(event: StudioEvent): void {
    for (const listener of [...(this.listeners.get(event) ?? [])]) listener();
  }
}
