/*
 * The task table of the trimesh stages: one processor and no queueing, so
 * every stage submitted runs at once on the caller's thread over its whole
 * range.
 */
#include "LY_Methods.h"

int LYiTask_Init(TLYRendererPrivate *lyrelData) {
    TLYTaskData &task = lyrelData->renderData.taskData;
    task.queueTasks = 0;
    task.numProcessors = 1;
    for (TLYTaskFunction &f : task.taskFunctions) f = NULL;
    for (int i = 0; i < LYcTask_MaxWorkers; ++i) task.taskStart[i] = task.taskCount[i] = 0;
    task.taskIndex = 0;
    return 1;
}

void LYiTask_Exit(TLYRendererPrivate *) {}
