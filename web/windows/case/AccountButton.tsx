import { useRef, useState } from "react";
import type { Me } from "../../shared/contract/records";
import { ContextMenu } from "../../shared/kit/ContextMenu";
import { initials } from "../../shared/frame/format";
import { modKeyLabel } from "../../shared/frame/platform";

interface Props {
  me: Me;
  role: string;
  onSettings: () => void;
  onSignOut: () => void;
}

/** The user's initials at the foot of the rail, opening a menu of who they are and Sign Out. */
export function AccountButton({ me, role, onSettings, onSignOut }: Props) {
  const [menuAt, setMenuAt] = useState<{ x: number; y: number } | null>(null);
  const avatar = useRef<HTMLButtonElement>(null);

  const openMenu = () => {
    const box = avatar.current?.getBoundingClientRect();
    if (box) setMenuAt({ x: box.right + 6, y: box.top });
  };

  return (
    <>
      <button
        ref={avatar}
        type="button"
        className="rail-avatar"
        title={me.name}
        onClick={openMenu}
      >
        <span aria-hidden="true">{initials(me.name)}</span>
        <span className="sr-only">{me.name}</span>
      </button>
      {menuAt && (
        <ContextMenu
          x={menuAt.x}
          y={menuAt.y}
          onClose={() => setMenuAt(null)}
          items={[
            {
              label: `${me.name} · ${role}`,
              disabled: true,
              onSelect: () => {},
            },
            "sep",
            {
              label: "Settings…",
              shortcut: `${modKeyLabel},`,
              onSelect: onSettings,
            },
            { label: "Sign Out", onSelect: onSignOut },
          ]}
        />
      )}
    </>
  );
}
