"use client";

// The feature carousel's state in React: one CarouselTimer per mounted
// carousel (lib/marketing/carousel holds the rules), stopped on unmount.
import { useEffect, useRef, useState } from "react";

import { CAROUSEL_START, CarouselTimer, type CarouselState } from "@/lib/marketing/carousel";

export interface FeatureCarousel extends CarouselState {
  enter(): void;
  leave(): void;
  select(index: number): void;
}

export function useFeatureCarousel(count: number): FeatureCarousel {
  const [state, setState] = useState<CarouselState>(CAROUSEL_START);
  const timer = useRef<CarouselTimer | null>(null);

  useEffect(() => {
    const t = new CarouselTimer({ count, onChange: setState });
    timer.current = t;
    return () => {
      t.stop();
      timer.current = null;
    };
  }, [count]);

  return {
    ...state,
    enter: () => timer.current?.enter(),
    leave: () => timer.current?.leave(),
    select: (index) => timer.current?.select(index),
  };
}
