// Devices: where the user is signed in, and signing them out.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { Laptop, Monitor } from "lucide-react";
import { useState } from "react";
import {
  devicesQuery,
  signOutDevicesMutation,
} from "../../shared/contract/accountRequests";
import type { Device } from "../../shared/contract/records";
import { formatDateTime } from "../../shared/frame/format";
import { ConfirmDialog } from "../../shared/kit/Modal";
import { isMac } from "../../shared/frame/platform";
import { runWithToast } from "../../shared/frame/undo";
import { orderDevices, platformLabel, signOutOthersTitle } from "./devices";
import { PrefsSection } from "./widgets";

type Asking = { all: true; count: number } | { all: false; device: Device };

export function DevicesPane() {
  const devices = useQuery(devicesQuery());
  const signOut = useMutation(signOutDevicesMutation(useQueryClient()));
  const [asking, setAsking] = useState<Asking | null>(null);
  if (devices.isError)
    return <div className="empty">Couldn’t load your devices</div>;
  if (!devices.data) return null;
  const list = orderDevices(devices.data);
  const others = list.filter((d) => !d.current).length;

  const confirm = (what: Asking) => {
    setAsking(null);
    if (what.all)
      void runWithToast("Signed out other devices", () =>
        signOut.mutateAsync(null),
      );
    else
      void runWithToast(`Signed out ${what.device.deviceName}`, () =>
        signOut.mutateAsync(what.device.id),
      );
  };

  return (
    <div className="prefs-form">
      <PrefsSection
        title={
          <>
            Signed-in devices <span className="muted">{list.length}</span>
          </>
        }
        extra={
          others > 0 && (
            <button
              type="button"
              className="btn danger"
              onClick={() => setAsking({ all: true, count: others })}
            >
              Sign Out All Other Devices
            </button>
          )
        }
      >
        {list.map((d) => (
          <DeviceRow
            key={d.id}
            device={d}
            onSignOut={() => setAsking({ all: false, device: d })}
          />
        ))}
      </PrefsSection>
      {asking && (
        <ConfirmDialog
          title={
            asking.all
              ? signOutOthersTitle(asking.count)
              : `Sign out ${asking.device.deviceName}?`
          }
          confirmLabel="Sign Out"
          onCancel={() => setAsking(null)}
          onConfirm={() => confirm(asking)}
        />
      )}
    </div>
  );
}

function DeviceRow({
  device,
  onSignOut,
}: {
  device: Device;
  onSignOut: () => void;
}) {
  const Icon = device.platform === "windows" ? Monitor : Laptop;
  return (
    <div className="prefs-case device">
      <Icon aria-hidden="true" />
      <div className="grow">
        <div className="line">
          <span className="name">{device.deviceName}</span>
          {device.current && (
            <span className="pill brand">
              {isMac ? "This Mac" : "This computer"}
            </span>
          )}
        </div>
        <div className="sub muted">
          {platformLabel(device.platform)}
          {device.ip && (
            <>
              {" · "}
              <span className="mono">{device.ip}</span>
            </>
          )}
        </div>
      </div>
      <div className="when muted">
        <div>Last used {formatDateTime(device.lastUsedAt)}</div>
        <div>Signed in {formatDateTime(device.createdAt)}</div>
      </div>
      {!device.current && (
        <button type="button" className="btn secondary" onClick={onSignOut}>
          Sign Out
        </button>
      )}
    </div>
  );
}
